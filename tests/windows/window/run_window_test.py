#!/usr/bin/env python3
"""One window test of setup_tess.exe under Wine (see wintest/cases.py). Exit code 0 passed, 1
failed."""
import argparse
import sys

from wintest import cases


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("case", choices=sorted(cases.CASES))
    parser.add_argument("--program", required=True, help="setup_tess.exe")
    parser.add_argument("--native", help="the Linux build's setup_tess (screen comparisons)")
    parser.add_argument("--wine-run", required=True, help="scripts/wine-run")
    parser.add_argument("--probe", required=True, help="window_probe.exe")
    parser.add_argument("--exit-code-probe", help="exit_code_probe.exe (wine_run)")
    parser.add_argument("--clsid", help="the sample component's class id (lifecycle)")
    parser.add_argument("--depth", type=int, choices=(16, 24), default=24,
                        help="bits per pixel of the X server")
    parser.add_argument("--display-setting", choices=("default", "window"), default="default",
                        help="TESS_DISPLAY=window, or unset as an operator starts the program")
    parser.add_argument("--work", required=True, help="folder for pictures and machines")
    args = parser.parse_args()
    return cases.run(args.case, args)


if __name__ == "__main__":
    sys.exit(main())
