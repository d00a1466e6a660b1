#pragma once

class TServerPrincipalView;

// "Dashboard": opens the dashboard window inside the main window, or brings
// the open one to the front.
void ShowDashboard(TServerPrincipalView& pPrincipalView);
