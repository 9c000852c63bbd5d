#include "MediaGraph.h"
