"""No page chooses the bytes the program sends to a service: links and
redirects that would carry CR/LF into a gopher selector or an FTP command,
redirects from http to another scheme or to another service's port, links
to the privileged port of another service, and credentials offered to a
host they were not given for. The canary and the low-port canary must hear
nothing (or, for a plain FTP link, nothing beyond what any FTP client
says), and nothing they answer is stored."""

import os
import shutil
import socket
import threading
import unittest

from hostile import PROGRAM, Canary, HostileTest, on_wine, run, stored_files, tree_contains, write_project

# What the canaries answer: none of it may be stored.
CANARY_ANSWER = b"220 canary"
# A run that is refused ends quickly (the canary's own read timeout is 5 s;
# a run of the Windows program under Wine takes some 20 s by itself).
QUICK = 90 if on_wine() else 30
# The commands of an FTP client that logs in and fetches a file.
FTP_COMMANDS = (b"USER", b"PASS", b"ACCT", b"PWD", b"CWD", b"TYPE", b"PASV", b"EPSV", b"PORT", b"EPRT",
                b"SIZE", b"MDTM", b"RETR", b"REST", b"QUIT", b"OPTS", b"FEAT", b"SYST", b"LIST", b"NLST")


class LowCanary(Canary):
    """A canary on a privileged port (below 1024), where no service of the
    test listens; None from make() when this machine lets the test bind
    no such port."""

    @classmethod
    def make(cls):
        for port in range(1023, 1000, -1):
            try:
                return cls(port)
            except OSError:
                continue
        return None

    def __init__(self, port):
        self.sock = socket.socket()
        try:
            self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            self.sock.bind(("127.0.0.1", port))
            self.sock.listen(16)
        except OSError:
            self.sock.close()
            raise
        self.port = port
        self.connections = 0
        self.received = b""
        self._lock = threading.Lock()
        self._stop = False
        threading.Thread(target=self._serve, daemon=True).start()


def encode_password(text):
    """A password as project files store it (app/Password.cpp)."""
    return "".join(chr(71 + (b >> 4)) + chr(71 + (b & 15)) for b in text.encode())


def winpath(path):
    return "Z:" + path.replace("/", "\\")


def free_low_port():
    """A port below 1024 where nothing listens on 127.0.0.1."""
    for port in range(1023, 900, -1):
        s = socket.socket()
        s.settimeout(0.2)
        try:
            s.connect(("127.0.0.1", port))
        except OSError:
            return port
        finally:
            s.close()
    raise unittest.SkipTest("no free port below 1024")


class Protocols(HostileTest):
    def low_canary(self):
        c = LowCanary.make()
        if c is not None:
            self.addCleanup(c.close)
        return c

    def job(self, urls, name="run", timeout=60, **sections):
        """Runs a project on urls; the copy goes to <name>/copy. Natively
        "/f"; under Wine, where "/f" only opens a project, as the stored
        batch with "/auto"."""
        cwd = os.path.join(self.dir, name)
        os.makedirs(cwd, exist_ok=True)
        copy = os.path.join(cwd, "copy")
        project = os.path.join(cwd, "job.zbp")
        if on_wine():
            write_project(project, urls, winpath(copy), **sections)
            shutil.copy(PROGRAM, os.path.join(cwd, "zbrask.exe"))
            bindir = os.path.dirname(PROGRAM)
            for n in os.listdir(bindir):
                if n.lower().startswith("zb") and n.lower().endswith(".dll"):
                    shutil.copy(os.path.join(bindir, n), cwd)
            with open(os.path.join(cwd, "zbrask.INI"), "w", newline="\r\n") as f:
                f.write("[DLoad]\nExitOnEnd=0\nExitOnEndBatch=1\n[Batch]\nUseStartTime=0\n"
                        "[MissionList]\ncount=1\n0=%s\n" % winpath(project))
            r = run(["/auto"], cwd, timeout + 60)
        else:
            write_project(project, urls, copy, **sections)
            r = run(["/f", project], cwd, timeout)
        r.folder = copy
        return r

    def assertEndsQuickly(self, r, codes=(0, 1)):
        self.assertIsNotNone(r.code, "the run did not end: %r" % r)
        # The Windows program ends with 0 whatever became of the job.
        self.assertIn(r.code, (0,) if on_wine() else codes, r)
        self.assertLess(r.seconds, QUICK, r)

    def assertNothingOfTheCanaryStored(self, r):
        self.assertEqual(tree_contains(r.folder, CANARY_ANSWER), [], r)

    def assertQuiet(self, canary):
        self.assertEqual(canary.heard(), (0, b""), "port %d was reached" % canary.port)

    def assertOnlyFtpCommands(self, received):
        for line in received.split(b"\r\n"):
            self.assertTrue(line == b"" or line.split(b" ")[0].upper() in FTP_COMMANDS,
                            "the canary heard %r" % received)

    def stored_text(self, r, name):
        hits = [p for p in stored_files(r.folder) if os.path.basename(p) == name]
        self.assertTrue(hits, "%s not stored: %s\n%r" % (name, stored_files(r.folder), r))
        with open(os.path.join(r.folder, hits[0]), "rb") as f:
            return f.read()

    # --- control bytes in selectors, paths and hosts ----------------------

    def test_links_with_control_bytes_reach_nothing(self):
        # Gopher selectors and FTP paths are decoded before they are sent:
        # each of these would put a line of the page's choosing to the
        # canary. Hosts and user names with such bytes go nowhere either.
        # None of them is followed, so none counts as a failure.
        c = self.canary.port
        links = ['gopher://127.0.0.1:%d/_x%%0D%%0AFLUSHALL%%0D%%0A',
                 'gopher://127.0.0.1:%d/1sel%%0aQUIT%%0a',
                 'gopher://127.0.0.1:%d/0a%%00b',
                 'gopher://127.0.0.1:%d/0sel?q%%0D%%0AFLUSHALL',
                 'ftp://127.0.0.1:%d/a%%0D%%0ADELE%%20x',
                 'ftp://127.0.0.1:%d/a%%0d%%0aDELE%%20y/b.txt',
                 'ftp://u%%0D%%0ADELE%%20z@127.0.0.1:%d/c.txt',
                 'ftp://u:p%%0D%%0ADELE%%20w@127.0.0.1:%d/d.txt',
                 'http://127.0.0.1%%0D%%0AX:%d/a',
                 'ftp://127.0.0.1%%0a:%d/b',
                 'gopher://127.0.0.1%%00:%d/c']
        page = '<p>links</p><img src="%s">' % (links[0] % c)
        page += "".join('<a href="%s">x</a>' % (l % c) for l in links[1:])
        s = self.serve({"index.html": page})
        r = self.mirror(s.base + "/index.html")
        self.assertEndsQuickly(r, codes=(0,))
        self.assertCanaryQuiet()
        self.assertNothingOfTheCanaryStored(r)
        # The links stay as they were, absolute.
        stored = self.stored_text(r, "index.html")
        self.assertIn(b"gopher://127.0.0.1:%d/_x%%0D%%0AFLUSHALL" % c, stored)
        self.assertIn(b"ftp://127.0.0.1:%d/a%%0D%%0ADELE%%20x" % c, stored)

    def test_a_typed_gopher_url_with_crlf_is_refused(self):
        r = self.mirror("gopher://127.0.0.1:%d/_x%%0D%%0AFLUSHALL%%0D%%0A" % self.canary.port)
        self.assertEndsQuickly(r, codes=(1,))
        self.assertCanaryQuiet()
        self.assertNothingOfTheCanaryStored(r)

    def test_an_ftp_link_to_another_port_gets_no_project_credentials(self):
        # A legitimate FTP client may greet the canary (it speaks first, as
        # an FTP server does), but it never sends the project's user and
        # password, and nothing it answers is stored.
        c = self.canary.port
        s = self.serve({"index.html": '<a href="ftp://127.0.0.1:%d/f.txt">f</a>' % c})
        r = self.job([s.base + "/index.html"], levels={"internal": 1, "external": 1},
                     Authenticate={"user": "ann", "password": encode_password("secret"), "save": 1})
        self.assertIsNotNone(r.code, "the run did not end: %r" % r)
        self.assertIn("/index.html", s.targets(), r)
        _, received = self.canary.heard()
        self.assertNotIn(b"ann", received)
        self.assertNotIn(b"secret", received)
        self.assertOnlyFtpCommands(received)
        self.assertNothingOfTheCanaryStored(r)

    def test_http_credentials_go_only_to_the_start_host(self):
        # The start site asks for the project's credentials; another site
        # (another port of the same host) that a page links to asks too,
        # and is never told; neither is it through a redirect.
        other = self.serve(script={"/*": {"status": 401, "headers": [["WWW-Authenticate", 'Basic realm="x"']],
                                          "body": "who are you"}})
        s = self.serve({"index.html": '<a href="%s/x.html">other</a><a href="b.html">b</a><a href="go">go</a>'
                                      % other.base, "b.html": "<p>bee</p>"},
                       script={"/go": {"status": 302, "redirect": other.base + "/y.html"}},
                       extra=["--auth", "ann:secret"])
        r = self.job([s.base + "/index.html"], levels={"internal": 1, "external": 1},
                     Authenticate={"user": "ann", "password": encode_password("secret"), "save": 1})
        self.assertIsNotNone(r.code, "the run did not end: %r" % r)
        self.assertTrue(tree_contains(r.folder, b"bee"), r)
        self.assertIn("/x.html", other.targets(), r)
        self.assertIn("/y.html", other.targets(), r)
        for req in other.requests():
            names = [h[0].lower() for h in req["headers"]]
            self.assertNotIn("authorization", names, req)
            self.assertNotIn("ann", req["target"], req)

    # --- redirects to other schemes ----------------------------------------

    def redirects(self, targets, status=302):
        """A page that links to /go0, /go1, ..., each redirecting to one of
        targets, beside a page of its own; mirrored from the page."""
        links = "".join('<a href="go%d">go</a>' % i for i in range(len(targets)))
        s = self.serve({"index.html": links + '<a href="b.html">b</a>', "b.html": "<p>bee</p>"},
                       script={"/go%d" % i: {"status": status, "redirect": t} for i, t in enumerate(targets)})
        r = self.mirror(s.base + "/index.html")
        # The redirects fail, the rest of the site is there.
        self.assertEndsQuickly(r, codes=(1,))
        self.assertTrue(tree_contains(r.folder, b"bee"), r)
        for i in range(len(targets)):
            self.assertIn("/go%d" % i, s.targets())
        self.assertNothingOfTheCanaryStored(r)
        return s, r

    def test_redirect_to_ftp_reaches_nothing(self):
        c = self.canary.port
        self.redirects(["ftp://127.0.0.1:%d/x.txt" % c, "ftp://127.0.0.1:%d/" % c,
                        "ftp://ann:secret@127.0.0.1:%d/y" % c, "FTP://127.0.0.1:%d/z" % c])
        self.assertCanaryQuiet()

    def test_a_typed_url_that_redirects_to_ftp_fails(self):
        s = self.serve(script={"/go": {"status": 301, "redirect": "ftp://127.0.0.1:%d/x" % self.canary.port}})
        r = self.mirror(s.base + "/go")
        self.assertEndsQuickly(r, codes=(1,))
        self.assertIn("/go", s.targets())
        self.assertCanaryQuiet()
        self.assertNothingOfTheCanaryStored(r)

    def test_redirect_to_gopher_reaches_nothing(self):
        c = self.canary.port
        self.redirects(["gopher://127.0.0.1:%d/_x%%0D%%0AFLUSHALL%%0D%%0A" % c, "gopher://127.0.0.1:%d/1" % c,
                        "gopher://127.0.0.1:%d/0/a.txt" % c], status=307)
        self.assertCanaryQuiet()

    def test_redirect_to_other_schemes_is_refused(self):
        secret = os.path.join(self.dir, "secret.txt")
        with open(secret, "w") as f:
            f.write("local secret\n")
        file_url = ("file://Z:" if on_wine() else "file://") + secret
        c = self.canary.port
        _, r = self.redirects([file_url, "dict://127.0.0.1:%d/x" % c, "telnet://127.0.0.1:%d/" % c,
                               "ldap://127.0.0.1:%d/" % c, "smtp://127.0.0.1:%d/" % c], status=301)
        self.assertEqual(tree_contains(r.folder, b"local secret"), [], r)
        self.assertCanaryQuiet()

    def test_a_redirect_in_a_page_fails_that_link_only(self):
        c = self.canary.port
        s = self.serve({"index.html": '<a href="go">go</a><a href="b.html">b</a>', "b.html": "<p>bee</p>"},
                       script={"/go": {"status": 301, "redirect": "ftp://127.0.0.1:%d/x" % c}})
        r = self.mirror(s.base + "/index.html")
        self.assertEndsQuickly(r, codes=(1,))
        self.assertTrue(tree_contains(r.folder, b"bee"), r)
        self.assertIn("/go", s.targets())
        self.assertCanaryQuiet()
        self.assertNothingOfTheCanaryStored(r)

    def test_redirect_within_http_still_works(self):
        s = self.serve({"b.html": "<p>bee</p>"},
                       script={"/go": {"status": 302, "redirect": "http://localhost:{port}/b.html"}})
        r = self.mirror(s.base + "/go")
        self.assertEqual(r.code, 0, r)
        self.assertIn("/b.html", s.targets())
        self.assertTrue(tree_contains(r.folder, b"bee"), r)

    # --- privileged ports of other services --------------------------------

    def test_links_to_low_ports_stay_in_the_page(self):
        low = self.low_canary()
        port = low.port if low else free_low_port()
        page = ('<a href="http://127.0.0.1:%d/x.html">smtp</a>'
                '<img src="http://127.0.0.1:%d/p.gif">'
                '<a href="ftp://127.0.0.1:%d/f.txt">ftp</a>'
                '<a href="gopher://127.0.0.1:%d/1">gopher</a>'
                '<a href="b.html">b</a>' % (port, port, port, port))
        s = self.serve({"index.html": page, "b.html": "<p>bee</p>"})
        r = self.mirror(s.base + "/index.html")
        # Not followed, so no failure either.
        self.assertEndsQuickly(r, codes=(0,))
        self.assertTrue(tree_contains(r.folder, b"bee"), r)
        stored = self.stored_text(r, "index.html")
        self.assertIn(b"http://127.0.0.1:%d/x.html" % port, stored)
        self.assertIn(b"http://127.0.0.1:%d/p.gif" % port, stored)
        if low:
            self.assertQuiet(low)
        self.assertCanaryQuiet()

    def test_redirect_to_a_low_port_is_refused(self):
        low = self.low_canary()
        port = low.port if low else free_low_port()
        self.redirects(["http://127.0.0.1:%d/" % port, "https://127.0.0.1:%d/x" % port,
                        "//127.0.0.1:%d/y" % port])
        if low:
            self.assertQuiet(low)
        self.assertCanaryQuiet()

    def test_a_typed_url_may_name_a_low_port(self):
        low = self.low_canary()
        if not low:
            self.skipTest("this machine lets the test bind no port below 1024")
        r = self.mirror("http://127.0.0.1:%d/" % low.port)
        self.assertIn(r.code, (0, 1), r)
        connections, received = low.heard()
        self.assertGreater(connections, 0)
        self.assertTrue(received.startswith(b"GET / HTTP/1."), received)


if __name__ == "__main__":
    unittest.main()
