// The sample product's renderer component: a self-registering in-process COM library whose only
// job in this project is to be registered and unregistered the way the real renderer is.
//
// Where its registration can be seen:
//   Windows: HKEY_CLASSES_ROOT\CLSID\{kClsid}, default value kFriendlyName, with the subkey
//            InprocServer32 whose default value is the library's full path and whose
//            ThreadingModel is "Both".
//   Linux:   the simulated host's registry record, the text file
//            <drive c:>/Windows/Registry/CLSID/{kClsid}.reg, holding the same three values one per
//            line ("@=<name>", "InprocServer32=<path>", "ThreadingModel=Both"); <drive c:> is
//            TESS_DRIVE_C, or $XDG_DATA_HOME/setup_tess/drive_c, or
//            ~/.local/share/setup_tess/drive_c.
#pragma once

#define ZYLREND_CLSID "{6F1E2D3C-4B5A-4978-8C1D-2E3F4A5B6C7D}"
#define ZYLREND_FRIENDLY_NAME "Sample Volume Renderer"
