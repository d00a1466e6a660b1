#pragma once

// Registers the program's pictures (":/icons/...") once; the windows call it
// before they load one, since the resources live in a static library.
void InitViewResources();
