        * = $1000
a       = 5
        asl a
