// Test support library; filled by the process runner and fixtures.
