        * = $1000
        nop
        .bend
