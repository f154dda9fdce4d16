// kb_CheckESC: the keyboard poll of long work. Everything pending is read and dropped, so the
// window stays responsive; nothing is stopped by it.
#pragma once

namespace tess::toolkit {

class Display;

// True when an Escape was among the events dropped.
bool kb_CheckESC(Display& display);

}  // namespace tess::toolkit
