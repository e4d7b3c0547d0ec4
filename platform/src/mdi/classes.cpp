// The window classes of this area, registered once when the layer starts.
#include "mdi/mdi_internal.h"

namespace layer {

void registerMdiClasses() {
  // A class already registered makes RegisterClassA fail harmlessly.
  mdi::registerMdiClientClass();
  mdi::registerDialogClass();
  mdi::registerMenuClass();
}

}  // namespace layer
