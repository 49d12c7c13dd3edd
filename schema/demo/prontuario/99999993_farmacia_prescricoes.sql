-- The pharmacy's prescription desk in the demo ("Prescrição Médica" and
-- "Aprazamento" of "Pedido da Farmácia", the pharmacist user 54): released
-- prescriptions of today for the inpatients of attendances 71 and 73, in
-- parts, with doses scheduled from 10:00 every two hours, a saline solution
-- whose stock product the company parameter Venoclise5 names, and the
-- workstation's stock (0, the program started without a stock number) with
-- products at their reorder point for the minimum-stock filter. Each of the
-- two admissions has its clinical treatment open (not invoiced), and the
-- prescriptions name it: an order for an inpatient needs its treatment.
UPDATE OR INSERT INTO EMPRESACONFIG (SISTEMA, PARAMETRO, DESCRICAO, VALOR)
VALUES ('VANTELO', 'Venoclise5', 'Solução Cloreto de Sódio 0,9% 500ml sistema fechado', '2')
MATCHING (SISTEMA, PARAMETRO);

-- The two patients' beds belong to the ward's nursing station (cost centre
-- 2 of the stock): the prescription's order and the dose's go out to it.
UPDATE LEITOS SET CCUSTO = 2 WHERE LEITO IN (101, 103) AND CCUSTO IS NULL;

SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE VARIABLE N INTEGER;
  DECLARE VARIABLE CPS INTEGER;
  DECLARE VARIABLE H TIME;
  DECLARE VARIABLE T INTEGER;
BEGIN
  FOR SELECT 71, TIME '06:30' FROM RDB$DATABASE UNION ALL SELECT 73, TIME '07:15' FROM RDB$DATABASE INTO :CPS, :H DO
  BEGIN
    IF (NOT EXISTS (SELECT 1 FROM INTER2 WHERE CODIGOINT = :CPS AND A_DATAFIM IS NULL)) THEN
      INSERT INTO INTER2 (CODIGOINT, TRATAMENTO, CONVENIO, A_DATA, A_HORA, CODIGO, A_VALOR, A_VALOR1, FATURANO)
      SELECT CODIGOCPS, 10, CONVENIO, A_DATAFAT, CAST(A_HORA AS TIME), 1, 0, 0, 0 FROM CPS1 WHERE CODIGOCPS = :CPS;
    SELECT FIRST 1 TRATAMENTO FROM INTER2 WHERE CODIGOINT = :CPS AND A_DATAFIM IS NULL ORDER BY A_DATA DESC INTO :T;
    N = GEN_ID(GEN_NOTAMED, 1);
    INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA, A_MEDICOS, CODIGO, A_CODIGO1, USER1, DATA1, REPOUSO, HORAINICIO,
                         DATAHORAVALIDADEINI, DATAHORAVALIDADE, INTERCORRENCIA, PARACASA, TRATAMENTO, IMPRESSO, EVOLUCAO)
    VALUES (:N, :CPS, CURRENT_DATE + :H, 51, 51, 51, 51, CURRENT_DATE + :H, 'No Leito', 10,
            CURRENT_DATE + TIME '10:00', (CURRENT_DATE + 1) + TIME '09:59', 'N', 'N', :T, 'S', 'Evolução estável.');
    -- Part 1: the injectable dipyrone 6/6 h and the amoxicillin 8/8 h, scheduled.
    INSERT INTO NOTAMED2 (A_NOTAMED, ORDEM, MEDICAMENT, POSOLOGIA, QUANTIDADE, VIA, A_KITS, PARCELA, OK3, OK6, OK9, OK12)
    VALUES (:N, 1, 'KIT DIPIRONA 1G INJETAVEL', '6/6 h', 1, 'EV', 201, 1, 'H', 'H', 'H', 'H');
    INSERT INTO NOTAMED2 (A_NOTAMED, ORDEM, MEDICAMENT, POSOLOGIA, QUANTIDADE, VIA, A_KITS, PARCELA, OK1, OK5, OK9)
    VALUES (:N, 2, 'AMOXICILINA 500MG CAPSULA', '8/8 h', 1, 'VO', 202, 1, 'H', 'H', 'H');
    -- Part 2: written after the first part was released.
    INSERT INTO NOTAMED2 (A_NOTAMED, ORDEM, MEDICAMENT, POSOLOGIA, QUANTIDADE, VIA, A_KITS, PARCELA, OK2)
    VALUES (:N, 3, 'KIT DIPIRONA 1G INJETAVEL', 'Diário', 1, 'EV', 201, 2, 'H');
    INSERT INTO NOTAMED12 (PRESCRICAO, SOLUCAO, APRESENTACAO, QUANTIDADE, EQUIPO, LIVRO, SUSPENSO, USER1, DATAUSER1)
    VALUES (:N, 'Fisiológico 0,9%', '500ml', 1, 'Bomba de infusão', '12/12 h', 'N', 51, CURRENT_DATE + :H);
  END
END^
SET TERM ; ^
