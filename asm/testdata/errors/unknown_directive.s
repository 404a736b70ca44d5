        * = $1000
        .bogus 1
