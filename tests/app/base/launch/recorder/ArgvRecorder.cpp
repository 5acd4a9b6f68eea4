// Records how it was started: the working folder, then every argument, each
// ended by a NUL byte, into the file QX_ARGV_OUT names (written under a
// temporary name and renamed, so a reader sees all or nothing). With
// QX_ARGV_SLEEP it waits that many milliseconds first.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <unistd.h>

int main(int argc, char** argv)
{
    const char* out = std::getenv("QX_ARGV_OUT");
    if (!out)
        return 2;
    if (const char* sleep = std::getenv("QX_ARGV_SLEEP"))
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(sleep)));
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd))
        return 3;
    const std::string temporary = std::string(out) + ".part";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return 4;
    std::fwrite(cwd, 1, std::char_traits<char>::length(cwd) + 1, file);
    for (int i = 1; i < argc; ++i)
        std::fwrite(argv[i], 1, std::char_traits<char>::length(argv[i]) + 1, file);
    std::fclose(file);
    return std::rename(temporary.c_str(), out) == 0 ? 0 : 5;
}
