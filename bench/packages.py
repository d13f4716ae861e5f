"""The versions of installed Debian packages, for the benchmark reports."""

import subprocess


def package_version(package):
    """The package's version as dpkg knows it, or "?" when it is not installed."""
    try:
        return subprocess.run(["dpkg-query", "-W", "-f=${Version}", package], capture_output=True,
                              text=True, check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return "?"
