#include <gtest/gtest.h>

#include <string>

#include "platform/UrlSafety.h"

using namespace platform;

TEST(UrlSafety, DefaultPorts) {
    EXPECT_EQ(80, SchemeDefaultPort("http"));
    EXPECT_EQ(443, SchemeDefaultPort("HTTPS"));
    EXPECT_EQ(21, SchemeDefaultPort("ftp"));
    EXPECT_EQ(70, SchemeDefaultPort("gopher"));
    EXPECT_EQ(0, SchemeDefaultPort("file"));
    EXPECT_EQ(0, SchemeDefaultPort("dict"));
}

TEST(UrlSafety, OriginsReadOneWayOnly) {
    UrlOrigin o = OriginOfUrl("HTTP://User:Pw@Example.COM:8080/a?b#c");
    EXPECT_TRUE(o.clear);
    EXPECT_EQ("http", o.scheme);
    EXPECT_EQ("example.com", o.host);
    EXPECT_EQ(8080, o.port);
    EXPECT_TRUE(o.portWritten);

    o = OriginOfUrl("ftp://h/x");
    EXPECT_TRUE(o.clear);
    EXPECT_EQ(21, o.port);
    EXPECT_FALSE(o.portWritten);
    EXPECT_EQ(80, OriginOfUrl("http://h:/x").port);
    o = OriginOfUrl("http://[::1]:25/");
    EXPECT_TRUE(o.clear);
    EXPECT_EQ("[::1]", o.host);
    EXPECT_EQ(25, o.port);
    EXPECT_EQ(80, OriginOfUrl("http://[::1]/").port);

    for (const char* unclear : {"http://a@b@127.0.0.1:25/", "http://127.0.0.1:8080\\@127.0.0.1:25/",
                                "http://h:8o/", "http://h:+25/", "http://h:070000/", "http://h:65536/",
                                "http://h:1:2/", "http://[::1/", "http://[::1]x/", "http:///x", "http://:80/",
                                "mailto:a@b", "no scheme", "://h/", "1http://h/"})
        EXPECT_FALSE(OriginOfUrl(unclear).clear) << unclear;

    EXPECT_TRUE(SameOrigin("http://h/a", "http://H:80/b"));
    EXPECT_TRUE(SameOrigin("http://u:p@h:81/a", "http://h:81/"));
    EXPECT_FALSE(SameOrigin("http://h/a", "https://h/a"));
    EXPECT_FALSE(SameOrigin("http://h:81/", "http://h:82/"));
    EXPECT_FALSE(SameOrigin("http://h/", "http://g/"));
    EXPECT_FALSE(SameOrigin("http://a@b@h/", "http://a@b@h/"));
}

TEST(UrlSafety, ControlBytesWhereTheyWouldBeSent) {
    // Decoded before they are sent: a gopher selector, an ftp path, any
    // part of a scheme the program does not know.
    for (const char* bad : {"gopher://h:6379/_x%0D%0AFLUSHALL%0D%0A", "gopher://h/1sel%0aQUIT", "gopher://h/0a%00b",
                            "gopher://h/0sel?q%0d%0aX", "ftp://h/a%0D%0ADELE%20x", "ftp://h/d%0a/f.txt",
                            "ftp://u%0D%0ADELE@h/", "ftp://u:p%0a@h/", "dict://h/x%0d", "GOPHER://h/_%0A"})
        EXPECT_TRUE(UrlCarriesControlBytes(bad)) << bad;
    // Hosts and credentials of every scheme.
    for (const char* bad : {"http://h%0D%0AX:81/", "https://h%00/", "http://u%0a@h/", "http://u:p%0d@h/",
                            "ftp://h%0a:21/", "gopher://h%00/"})
        EXPECT_TRUE(UrlCarriesControlBytes(bad)) << bad;
    // Written as they are: anywhere.
    for (std::string bad : {std::string("http://h/a\r\nX: y"), std::string("http://h/a\nb"),
                            std::string("http://h/a\0b", 12), std::string("ftp://h/\r")})
        EXPECT_TRUE(UrlCarriesControlBytes(bad)) << bad;

    // An http path or query goes out encoded, as it is written.
    for (const char* fine : {"http://h/a%0D%0Ab", "https://h/?q=%0a%00", "http://h/#%0d", "gopher://h/1sel%09query",
                             "ftp://h/a%20b/c.txt", "gopher://h/_x%0", "ftp://h/%0g%0", "http://h:81/"})
        EXPECT_FALSE(UrlCarriesControlBytes(fine)) << fine;
}

TEST(UrlSafety, PortsOfOtherServices) {
    for (const char* bad : {"http://h:25/", "https://h:80/", "ftp://h:22/", "gopher://h:6/", "http://h:0/",
                            "http://[::1]:25/", "http://h:1023/", "dict://h:70/", "http://a@b@h:8080/",
                            "http://h:8080\\@h:25/", "http://h:2x5/"})
        EXPECT_TRUE(UrlNamesOtherServicePort(bad)) << bad;
    for (const char* fine : {"http://h/", "http://h:80/", "https://h:443/", "ftp://h:21/", "gopher://h:70/",
                             "http://h:1024/", "ftp://h:2121/", "gopher://h:7070/", "http://h:/", "mailto:a@b",
                             "javascript:x", "file:///home/u/a.html", "file:///C:/site/a.html"})
        EXPECT_FALSE(UrlNamesOtherServicePort(fine)) << fine;
}

TEST(UrlSafety, RedirectsStayOnTheWeb) {
    EXPECT_TRUE(RedirectAllowed("http://h/a", "http://g/b"));
    EXPECT_TRUE(RedirectAllowed("http://h/a", "https://h/a"));
    EXPECT_TRUE(RedirectAllowed("https://h/a", "http://h/a"));
    EXPECT_TRUE(RedirectAllowed("http://h:8080/a", "http://h:9090/b"));
    // A site on a port of its own may redirect within itself.
    EXPECT_TRUE(RedirectAllowed("http://h:81/a", "http://h:81/b"));
    EXPECT_TRUE(RedirectAllowed("http://h/a", "http://h/a%0D%0Ab"));

    for (const char* to : {"ftp://h/x", "ftp://127.0.0.1:2121/", "gopher://h/_x", "file:///etc/passwd",
                           "dict://h:2628/x", "telnet://h/", "ldap://h/", "javascript:alert(1)", "mailto:a@b"})
        EXPECT_FALSE(RedirectAllowed("http://h/a", to)) << to;
    for (const char* to : {"http://h:25/", "https://h:80/", "http://g:81/b", "https://h:81/b", "http://h%0d%0a/",
                           "http://a@b@h/", "http://h:8080\\@h:25/"})
        EXPECT_FALSE(RedirectAllowed("http://h:81/a", to)) << to;
    EXPECT_FALSE(RedirectAllowed("ftp://h/a", "http://h/"));
    EXPECT_FALSE(RedirectAllowed("gopher://h/a", "http://h/"));
}
