"""The machine-wide parts of an owner's run, made private to a test run as
root in a mount and network namespace of its own (run-real re-executes itself
under unshare for it), so that nothing reaches the machine:

- /usr, /etc, /var and /run are overlays whose changes land in the work
  folder: the one-time setup installs the privileged helper, its polkit
  action and rule there, the helper keeps its records there, and
  /run/systemd/system says that systemd runs;
- /usr/bin/pkexec is a stand-in that asks the test's root side (PkexecBackEnd)
  to run the program, as polkit and pkexec would: only for the owner, a
  member of the administrators' group, and only the helper that the setup
  installed, as root with a clean environment;
- /usr/bin/systemctl and /usr/sbin/hdparm are stand-ins that record what they
  were asked; systemctl knows the update timers, enabled and active;
- /proc/sys/vm/drop_caches is a file of the test;
- the network is a wireless link (wlan0, which umockdev shows as wireless)
  whose gateway answers, with no route out: the configuration check passes.
"""

import json
import os
import socket
import stat
import struct
import subprocess
import threading

INSTALLED_HELPER = "/usr/local/libexec/tidewell/tidewell-privileged"
UPDATE_TIMERS = ("apt-daily.timer", "apt-daily-upgrade.timer")
ADDRESS, GATEWAY = "10.77.0.2", "10.77.0.1"
# pkexec ends with 127 when polkit does not allow the caller and on an error of
# its own (126 only when the password dialog was dismissed).
REFUSED = 127

PKEXEC = '''#!/usr/bin/python3
# pkexec of the test's private machine: the test's root side runs the program.
import json, os, socket, sys
try:
    link = socket.socket(socket.AF_UNIX)
    # Through the folder's descriptor: its own path may be too long for a socket's.
    link.connect("/proc/self/fd/%%d/socket" %% os.open(%(sockets)r, os.O_PATH))
    link.sendall(json.dumps(sys.argv[1:]).encode() + b"\\n")
    answer = b""
    while True:
        chunk = link.recv(65536)
        if not chunk:
            break
        answer += chunk
    answer = json.loads(answer)
except (OSError, ValueError) as failure:
    print("pkexec: %%s" %% failure, file=sys.stderr)
    sys.exit(%(cannot)d)
sys.stdout.write(answer["output"])
sys.stderr.write(answer["error"])
sys.exit(answer["code"])
'''

SYSTEMCTL = '''#!/usr/bin/python3
# systemctl of the test's private machine: records each call ("<uid> <arguments>");
# knows the units of its folder, each holding "enabled" or "disabled".
import os, sys
with open(%(log)r, "a") as log:
    log.write("%%d %%s\\n" %% (os.getuid(), " ".join(sys.argv[1:])))
words = [word for word in sys.argv[1:] if not word.startswith("-")]
verb, names = (words[0], words[1:]) if words else ("", [])
def state(name):
    path = os.path.join(%(units)r, os.path.basename(name))
    return open(path).read().strip() if os.path.exists(path) else None
def set_state(name, value):
    with open(os.path.join(%(units)r, os.path.basename(name)), "w") as unit:
        unit.write(value)
if verb == "show":
    print("\\n".join("loaded" if state(name) else "not-found" for name in names))
    sys.exit(0)
if verb == "cat":
    sys.exit(0 if names and all(state(name) for name in names) else 1)
if verb in ("is-enabled", "is-active"):
    sys.exit(0 if names and all(state(name) == "enabled" for name in names) else 1)
if verb in ("enable", "disable", "start", "stop"):
    if not all(state(name) for name in names):
        sys.exit(5)
    for name in names:
        set_state(name, "enabled" if verb in ("enable", "start") else "disabled")
sys.exit(0)
'''

RECORDER = '''#!/bin/sh
# %(name)s of the test's private machine: records each call.
echo "$(id -u) $*" >>%(log)r
'''


def run(*argv):
    subprocess.run(argv, check=True, stdout=subprocess.DEVNULL)


def write_program(path, text):
    with open(path, "w") as out:
        out.write(text)
    os.chmod(path, 0o755)


class PrivateMachine:
    def __init__(self, work, owner):
        """`owner` (an Owner of run-real) may use pkexec."""
        self.work = work
        self.owner = owner
        self.folder = os.path.join(work, "private")
        os.makedirs(self.folder, mode=0o755)
        self.systemctl_log = os.path.join(self.folder, "systemctl.log")
        self.hdparm_log = os.path.join(self.folder, "hdparm.log")
        self.drop_caches = os.path.join(self.folder, "drop_caches")
        self.units = os.path.join(self.folder, "units")
        self.pkexec = None

    def set_up(self):
        for target in ("/usr", "/etc", "/run", "/var"):
            self.overlay(target)
        os.makedirs("/run/systemd/system", exist_ok=True)
        # The owner may run the stand-ins too (and is seen doing so): what
        # they record is the owner's to write.
        for path in (self.systemctl_log, self.hdparm_log):
            open(path, "w").close()
            os.chmod(path, 0o666)
        os.makedirs(self.units)
        os.chmod(self.units, 0o777)
        for timer in UPDATE_TIMERS:
            with open(os.path.join(self.units, timer), "w") as unit:
                unit.write("enabled")
            os.chmod(os.path.join(self.units, timer), 0o666)
        write_program("/usr/bin/systemctl", SYSTEMCTL % {"log": self.systemctl_log, "units": self.units})
        write_program("/usr/sbin/hdparm", RECORDER % {"name": "hdparm", "log": self.hdparm_log})
        with open(self.drop_caches, "w") as out:
            out.write("0\n")
        run("mount", "--bind", self.drop_caches, "/proc/sys/vm/drop_caches")
        self.pkexec = PkexecBackEnd(self.folder, self.owner)
        write_program("/usr/bin/pkexec", PKEXEC % {"sockets": self.pkexec.sockets, "cannot": REFUSED})
        self.set_up_network()

    def overlay(self, target):
        layer = os.path.join(self.folder, "layers", target.strip("/"))
        upper, scratch = os.path.join(layer, "upper"), os.path.join(layer, "work")
        os.makedirs(upper)
        os.makedirs(scratch)
        # The top of the overlay has the upper folder's owner and mode.
        for folder in (os.path.join(self.folder, "layers"), layer, upper):
            os.chmod(folder, 0o755)
        run("mount", "-t", "overlay", "overlay", "-o", "lowerdir=%s,upperdir=%s,workdir=%s" % (target, upper, scratch),
            target)

    def set_up_network(self):
        run("ip", "link", "set", "lo", "up")
        run("ip", "link", "add", "wlan0", "type", "veth", "peer", "name", "gw0")
        run("ip", "addr", "add", ADDRESS + "/24", "dev", "wlan0")
        run("ip", "addr", "add", GATEWAY + "/24", "dev", "gw0")
        run("ip", "link", "set", "wlan0", "up")
        run("ip", "link", "set", "gw0", "up")
        run("ip", "route", "add", "default", "via", GATEWAY, "dev", "wlan0")

    def wireless_device(self):
        """The umockdev record of wlan0, as a wireless adapter that is up."""
        fields = subprocess.run(["ip", "-o", "link", "show", "wlan0"], check=True, capture_output=True,
                                text=True).stdout.split()
        index = fields[0].rstrip(":")
        mac = fields[fields.index("link/ether") + 1]
        return ("P: /devices/virtual/net/wlan0\nE: SUBSYSTEM=net\nE: INTERFACE=wlan0\nE: IFINDEX=%s\n"
                "A: ifindex=%s\nA: flags=0x1003\nA: operstate=up\nA: carrier=1\nA: type=1\nA: address=%s\n"
                "A: wireless/status=0x0000\n\n" % (index, index, mac))

    def set_up_helper(self, benchmark):
        """The one-time setup, as the administrator runs it with sudo, from a
        shell with a strict umask: the helper's folders must still be open to
        the owner's pkexec."""
        return subprocess.run([os.path.join(benchmark, "bin/tidewell-privileged"), "setup"], capture_output=True,
                              text=True, env={"PATH": "/usr/sbin:/usr/bin:/sbin:/bin"},
                              preexec_fn=lambda: os.umask(0o077))

    def systemctl_calls(self):
        return [line.rstrip("\n") for line in open(self.systemctl_log)]

    def stop(self):
        if self.pkexec:
            self.pkexec.stop()


class PkexecBackEnd:
    """The root side of the stand-in pkexec: polkit's rule (the owner, in the
    administrators' group) and the action's one program, run as root."""

    def __init__(self, folder, owner):
        self.owner = owner
        # polkit allows the action only to an active local session of the
        # owner's; a test makes the session inactive to see a refusal.
        self.session_active = True
        self.calls = []  # (uid, argv, exit code)
        self.sockets = os.path.join(folder, "pkexec")
        os.makedirs(self.sockets, mode=0o700)
        self.listener = socket.socket(socket.AF_UNIX)
        # Bound through the folder's descriptor: a socket's path must fit in
        # 107 bytes, and the work folder's may not.
        folder_fd = os.open(self.sockets, os.O_PATH)
        try:
            self.listener.bind("/proc/self/fd/%d/socket" % folder_fd)
        finally:
            os.close(folder_fd)
        self.listener.listen(8)
        # Only the owner reaches the socket, as only a session's user reaches polkit.
        for path in (self.sockets, os.path.join(self.sockets, "socket")):
            os.chown(path, owner.uid, owner.gid)
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()

    def stop(self):
        self.listener.close()

    def serve(self):
        while True:
            try:
                link, _ = self.listener.accept()
            except OSError:
                return
            with link:
                try:
                    self.answer(link)
                except (OSError, ValueError):
                    pass

    def answer(self, link):
        pid, uid, _ = struct.unpack("3i", link.getsockopt(socket.SOL_SOCKET, socket.SO_PEERCRED, 12))
        request = b""
        while not request.endswith(b"\n"):
            chunk = link.recv(65536)
            if not chunk:
                return
            request += chunk
        argv = json.loads(request)
        code, output, error = self.run(pid, uid, argv)
        self.calls.append((uid, argv, code))
        link.sendall(json.dumps({"code": code, "output": output, "error": error}).encode())

    def run(self, pid, uid, argv):
        """The exit code, the program's output and pkexec's own message (on its
        standard error, as pkexec writes it)."""
        if not self.session_active or uid != self.owner.uid or self.owner.admin_gid not in self.groups(pid):
            return REFUSED, "", "Error executing command as another user: Not authorized\n"
        if not argv or argv[0] != INSTALLED_HELPER or not os.path.isfile(INSTALLED_HELPER):
            return REFUSED, "", "Cannot run program %s: No such file or directory\n" % (argv[0] if argv else "")
        if not self.reachable_by_owner(INSTALLED_HELPER, pid):
            return REFUSED, "", "Cannot run program %s: Permission denied\n" % INSTALLED_HELPER
        try:
            done = subprocess.run(argv, cwd="/", stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                  env={"PKEXEC_UID": str(uid), "PATH": "/usr/sbin:/usr/bin:/sbin:/bin"},
                                  timeout=120)
        except subprocess.TimeoutExpired:
            return REFUSED, "", "the program did not end\n"
        return done.returncode, done.stdout, ""

    def reachable_by_owner(self, path, pid):
        """Whether the owner could reach and run `path`: pkexec refuses a
        program its caller cannot (a folder on its way made 0700 by a strict
        umask, for one)."""
        groups = set(self.groups(pid)) | {self.owner.gid}
        steps = [path]
        while steps[-1] != "/":
            steps.append(os.path.dirname(steps[-1]))
        for step in steps:
            status = os.stat(step)
            if status.st_uid == self.owner.uid:
                allowed = status.st_mode & stat.S_IXUSR
            elif status.st_gid in groups:
                allowed = status.st_mode & stat.S_IXGRP
            else:
                allowed = status.st_mode & stat.S_IXOTH
            if not allowed:
                return False
        return True

    @staticmethod
    def groups(pid):
        for line in open("/proc/%d/status" % pid):
            if line.startswith("Groups:"):
                return [int(group) for group in line.split()[1:]]
        return []

