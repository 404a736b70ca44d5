        * = $1000
        .macro
        .endm
