#pragma once
// A file of a layer above scan.
