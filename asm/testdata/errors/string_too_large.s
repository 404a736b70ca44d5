        * = $1000
        .word "abc"
