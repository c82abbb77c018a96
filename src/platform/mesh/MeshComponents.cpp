// MeshFilter and MeshRenderer are plain data; the renderer reads them.
#include "platform/mesh/MeshFilter.h"
#include "platform/mesh/MeshRenderer.h"
