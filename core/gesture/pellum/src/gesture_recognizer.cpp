/*
 * Instantiates the recogniser template for QUuid identifiers, compiling its members here.
 */
#include "pellum/gesture_recognizer.h"

namespace pellum {

template class GestureRecognizer<QUuid>;

} // namespace pellum
