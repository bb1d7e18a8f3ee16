# The test suites that run under node: filled in below.
