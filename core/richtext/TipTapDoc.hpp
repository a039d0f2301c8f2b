#pragma once
#include "model/TipTapDoc.hpp"
