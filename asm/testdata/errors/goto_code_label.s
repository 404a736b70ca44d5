        * = $1000
l       nop
        .goto l
