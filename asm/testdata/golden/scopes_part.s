; Included from a segment: its labels belong to the caller's scope.
shared  lda #<table
        rts
