// Whether a message of the view (or of its frame, which sends through it) is
// on its way to the main frame: a change announced meanwhile is that
// window's own.
#pragma once

class CEditWnd;

bool ViewSendingToMain(const CEditWnd* view);
