// The one place the identifiers get their storage.
#include <windows.h>
// initguid.h turns the DEFINE_GUIDs that follow into definitions.
#include <initguid.h>

#include "integrations/mediafoundation/EffectGuids.h"
