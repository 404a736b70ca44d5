        * = $1000
        .dword 1
