#pragma once
#include "model/TipTapNode.hpp"
