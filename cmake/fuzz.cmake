# libFuzzer targets; filled in by the hardening work.
