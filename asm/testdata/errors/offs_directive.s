        * = $1000
        .offs 2
        nop
