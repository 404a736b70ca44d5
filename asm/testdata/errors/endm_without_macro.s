        * = $1000
        .endm
