#pragma once
// Windows has no device numbers: the device a test would make cannot be made
// there (mknod fails), so the number is never used.
#define makedev(major, minor) 0
