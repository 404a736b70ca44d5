                    *= $0801                                    
                 .byte $0B,$08                                  
                   jsr $9E03                                    
                 .byte $32                                      
                   bmi $083F                                    
                   and ($00),Y                                  
                   brk                                          
                   brk                                          
start:             lda #$00                                     
                   sta $FB                                      
                   lda #$04                                     
                   sta $FC                                      
                   ldx #$04                                     
                   ldy #$00                                     
                   lda #$20                                     
clear:             sta ($FB),Y                                  
                   iny                                          
                   bne clear                                    
                   inc $FC                                      
                   dex                                          
                   bne clear                                    
                   ldx #$00                                     
print:             lda message,X                                
                   beq flash                                    
                   jsr $FFD2                                    
                   inx                                          
                   bne print                                    
flash:             ldx #$10                                     
@next:             stx $D020                                    
                   dex                                          
                   bpl @next                                    
                   rts                                          
message:           iny                                          
                   cmp $CC                                      
                   cpy $0DCF                                    
                   brk                                          
