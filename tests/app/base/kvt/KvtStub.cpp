// The version-dialog plug-in as the tests see it: records what it is
// called with in the file QX_KVT_OUT names.
#include <cstdio>
#include <cstdlib>

extern "C" __attribute__((visibility("default"))) int showDlg_Multi(const char* version, const char* edition,
                                                                    const char* language, int a, int b)
{
    if (const char* out = std::getenv("QX_KVT_OUT")) {
        if (FILE* f = std::fopen(out, "w")) {
            std::fprintf(f, "%s|%s|%s|%d|%d", version, edition, language, a, b);
            std::fclose(f);
        }
    }
    return 1;
}
