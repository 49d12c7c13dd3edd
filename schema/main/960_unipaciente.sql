-- Merge of a patient registered twice: every row that names the origin
-- patient (attendances, newborn accounts, reports, exams, germs, current
-- account, appointments, surgery bookings, cleared appointments, counter
-- queue) passes to the destination, then the origin's own row goes. It runs
-- inside the caller's transaction, so the caller commits or rolls back the
-- whole merge. Equal codes or a missing patient change nothing and say why
-- in DETALHE.
SET TERM ^ ;
CREATE PROCEDURE UNIPACIENTE (ORIGEM INTEGER, DESTINO INTEGER)
RETURNS (DETALHE VARCHAR(1000))
AS
DECLARE VARIABLE N INTEGER;
DECLARE VARIABLE TOTAL INTEGER = 0;
BEGIN
  IF (ORIGEM IS NULL OR DESTINO IS NULL OR ORIGEM = DESTINO) THEN
  BEGIN
    DETALHE = 'Nada unificado: origem e destino são o mesmo paciente.';
    SUSPEND;
    EXIT;
  END
  IF (NOT EXISTS (SELECT 1 FROM PACIENTE WHERE CODIGOPAC = :ORIGEM)
      OR NOT EXISTS (SELECT 1 FROM PACIENTE WHERE CODIGOPAC = :DESTINO)) THEN
  BEGIN
    DETALHE = 'Nada unificado: paciente não encontrado.';
    SUSPEND;
    EXIT;
  END

  DETALHE = 'Prontuário ' || ORIGEM || ' unificado no prontuário ' || DESTINO || '.';
  UPDATE CPS1 SET CODIGOPAC = :DESTINO WHERE CODIGOPAC = :ORIGEM;
  N = ROW_COUNT;
  TOTAL = TOTAL + N;
  IF (N > 0) THEN DETALHE = DETALHE || ASCII_CHAR(13) || 'Atendimentos: ' || N;
  UPDATE CPS1 SET CODIGOPAC1 = :DESTINO WHERE CODIGOPAC1 = :ORIGEM;
  N = ROW_COUNT;
  TOTAL = TOTAL + N;
  IF (N > 0) THEN DETALHE = DETALHE || ASCII_CHAR(13) || 'Atendimentos de recém-nascidos: ' || N;
  UPDATE CPSLAUDO1 SET CODIGOPAC = :DESTINO WHERE CODIGOPAC = :ORIGEM;
  N = ROW_COUNT;
  TOTAL = TOTAL + N;
  IF (N > 0) THEN DETALHE = DETALHE || ASCII_CHAR(13) || 'Laudos: ' || N;
  UPDATE EXAMPACIENTE SET CODIGOPAC = :DESTINO WHERE CODIGOPAC = :ORIGEM;
  N = ROW_COUNT;
  TOTAL = TOTAL + N;
  IF (N > 0) THEN DETALHE = DETALHE || ASCII_CHAR(13) || 'Exames: ' || N;
  UPDATE PACIENTEGERME SET CODIGOPAC = :DESTINO WHERE CODIGOPAC = :ORIGEM;
  N = ROW_COUNT;
  TOTAL = TOTAL + N;
  IF (N > 0) THEN DETALHE = DETALHE || ASCII_CHAR(13) || 'Germes: ' || N;
  UPDATE PACIENTE_CC SET CODIGOPAC = :DESTINO WHERE CODIGOPAC = :ORIGEM;
  N = ROW_COUNT;
  TOTAL = TOTAL + N;
  IF (N > 0) THEN DETALHE = DETALHE || ASCII_CHAR(13) || 'Conta corrente: ' || N;
  UPDATE MARCACAO SET CODIGOPAC = :DESTINO WHERE CODIGOPAC = :ORIGEM;
  N = ROW_COUNT;
  TOTAL = TOTAL + N;
  IF (N > 0) THEN DETALHE = DETALHE || ASCII_CHAR(13) || 'Marcações: ' || N;
  UPDATE MARCACIRURGIA SET CODIGOPAC = :DESTINO WHERE CODIGOPAC = :ORIGEM;
  N = ROW_COUNT;
  TOTAL = TOTAL + N;
  IF (N > 0) THEN DETALHE = DETALHE || ASCII_CHAR(13) || 'Marcações cirúrgicas: ' || N;
  UPDATE MARCACAO_REG_LIMPOS SET CODIGOPAC = :DESTINO WHERE CODIGOPAC = :ORIGEM;
  N = ROW_COUNT;
  TOTAL = TOTAL + N;
  IF (N > 0) THEN DETALHE = DETALHE || ASCII_CHAR(13) || 'Marcações limpas: ' || N;
  UPDATE GUICHELISTA SET CODIGOPAC = :DESTINO WHERE CODIGOPAC = :ORIGEM;
  N = ROW_COUNT;
  TOTAL = TOTAL + N;
  IF (N > 0) THEN DETALHE = DETALHE || ASCII_CHAR(13) || 'Senhas de guichê: ' || N;

  DELETE FROM PACIENTE WHERE CODIGOPAC = :ORIGEM;
  DETALHE = DETALHE || ASCII_CHAR(13) || 'Registros transferidos: ' || TOTAL
            || ASCII_CHAR(13) || 'Prontuário ' || ORIGEM || ' excluído.';
  SUSPEND;
END^
SET TERM ; ^
