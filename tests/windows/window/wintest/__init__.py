"""Drives setup_tess.exe's real window under Wine from X and compares what it shows with the
toolkit's own rendering of the same screens by the Linux build."""
