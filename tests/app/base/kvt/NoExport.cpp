// A plug-in library without the dialog's export.
extern "C" __attribute__((visibility("default"))) int somethingElse()
{
    return 0;
}
