/*
 * Prints one fixed line, then returns 0 by falling off main's end.
 */
#include <cstdio>

int main() {
    std::puts("Beds: 4");
}
