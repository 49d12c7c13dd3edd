-- Launches one payable or receivable and returns its key. The same document
-- and history of the same kind launched again (an account part saved once
-- more, a save retried after the program's own transaction was lost) give
-- back the entry already there instead of a second one; a cancelled entry
-- ('C') does not count. A launch that names its ORIGEM (what posted it, e.g.
-- the receipts register) is found again by document and origin alone, so a
-- history that changed in between does not launch it twice. FORMAP is the
-- payment form the launch was made from and TAXAADM the administration fee
-- the card operator or the client charges on it. REFERENCIA tells the poster's
-- own reference (the receipts register: the attendance code for an outpatient
-- or business-unit header, 0 for an inpatient one, 1 for a header per payment
-- form) and is kept on the header; COMPLEMENTO is taken for posters that pass
-- it (the register passes none) and not kept.
SET TERM ^ ;
CREATE PROCEDURE LANCACPRFIN (
  FORNECEDOR  INTEGER,
  DEPTO       INTEGER,
  CCUSTO      INTEGER,
  TIPO        CHAR(1),
  VENCIMENTO  DATE,
  VALOR       NUMERIC(15,2),
  VALORPAGO   NUMERIC(15,2),
  JUROS       NUMERIC(15,2),
  MULTA       NUMERIC(15,2),
  DESCONTO    NUMERIC(15,2),
  ACRESCIMO   NUMERIC(15,2),
  CONTA       INTEGER,
  FORMAPAGTO  INTEGER,
  DOCUMENTO   VARCHAR(20),
  HISTORICO   VARCHAR(250),
  USUARIO     INTEGER,
  ORIGEM      VARCHAR(40) = NULL,
  FORMAP      VARCHAR(30) = NULL,
  TAXAADM     NUMERIC(15,4) = NULL,
  REFERENCIA  INTEGER = NULL,
  COMPLEMENTO VARCHAR(250) = NULL)
RETURNS (
  CODIGO INTEGER)
AS
BEGIN
  IF (TIPO IS NULL OR TIPO NOT IN ('P', 'R')) THEN
    EXCEPTION CPR_INVALIDO 'Tipo de lançamento inválido';
  IF (VALOR IS NULL OR VALOR <= 0) THEN
    EXCEPTION CPR_INVALIDO 'Valor do lançamento deve ser maior que zero';
  IF (VENCIMENTO IS NULL) THEN
    EXCEPTION CPR_INVALIDO 'Lançamento sem data de vencimento';

  CODIGO = NULL;
  SELECT FIRST 1 C.CODIGO FROM CPR C
   WHERE C.TIPO = :TIPO AND C.DOCUMENTO IS NOT DISTINCT FROM :DOCUMENTO
     AND ((:ORIGEM IS NULL AND C.ORIGEM IS NULL AND C.HISTORICO IS NOT DISTINCT FROM :HISTORICO) OR C.ORIGEM = :ORIGEM)
     AND COALESCE(C.SITUACAO, 'A') <> 'C'
   ORDER BY C.CODIGO
    INTO :CODIGO;
  IF (CODIGO IS NOT NULL) THEN
    EXIT;

  CODIGO = GEN_ID(GEN_CPR, 1);
  INSERT INTO CPR (CODIGO, TIPO, FORNECEDOR, DEPTO, CCUSTO, VENCIMENTO, VALOR, VALORPAGO, JUROS, MULTA, DESCONTO,
                   ACRESCIMO, CONTA, FORMAPAGTO, DOCUMENTO, HISTORICO, SITUACAO, USUARIO, ORIGEM,
                   FORMAP, TAXAADM, REFERENCIA)
  VALUES (:CODIGO, :TIPO, :FORNECEDOR, :DEPTO, :CCUSTO, :VENCIMENTO, :VALOR, :VALORPAGO, :JUROS, :MULTA, :DESCONTO,
          :ACRESCIMO, :CONTA, :FORMAPAGTO, :DOCUMENTO, :HISTORICO, 'A', :USUARIO, :ORIGEM,
          :FORMAP, :TAXAADM, :REFERENCIA);
END^
SET TERM ; ^
