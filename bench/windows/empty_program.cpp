// The least a Windows program of this build does: start and end. Its start
// under Wine is what bench/windows_startup.sh compares naldrix.exe's with.
int main() { return 0; }
