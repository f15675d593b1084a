// Allowed: the program uses the bank builder to make the demo data.
#include "builder/DataFolder.h"
