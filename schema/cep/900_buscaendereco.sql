-- Street, district, city and state of an eight-digit postal code given as a
-- number; no row when the code is not in the base.
SET TERM ^ ;
CREATE PROCEDURE BUSCAENDERECOPORCEP (CEP INTEGER)
RETURNS (ENDERECO VARCHAR(200), BAIRRO VARCHAR(72), CIDADE VARCHAR(60), UF CHAR(2))
AS
BEGIN
  FOR SELECT FIRST 1 C.LOG_NO, C.BAI_NO, C.LOC_NO, C.UFE_SG
        FROM CEP C
       WHERE C.CEP = LPAD(CAST(:CEP AS VARCHAR(8)), 8, '0')
        INTO :ENDERECO, :BAIRRO, :CIDADE, :UF
  DO
    SUSPEND;
END^
SET TERM ; ^
