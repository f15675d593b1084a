// Allowed: the board uses the store.
#include "store/Connection.h"
