// banner.cpp -- the five console lines printed at exit: a label at the left
// margin and its value flush with column 79.
#include "shell/resources.h"
#include "shell/startup.h"

#include <cstdio>
#include <string>

void Banner()
{
    const char *web = "https://vennaroikka.example.org";
    printf("ORMVALDIXEREN%s\n", std::string(66, '-').c_str());
    // Fixed spacing: 79 characters only with a three-character version.
    printf("Version:%s%s\n", std::string(68, ' ').c_str(), versio);
    printf("Product:%s%s\n", std::string(60, ' ').c_str(), "Vennaroikka");
    printf("Web:%*s\n", 75, web);
    printf("%s\n", std::string(79, '-').c_str());
}
