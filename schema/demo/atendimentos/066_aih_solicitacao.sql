-- The admission note's AIH button opens the AIH request window (the main
-- request and the complementary ones) instead of printing the request at
-- once.
UPDATE OR INSERT INTO EMPRESACONFIG (SISTEMA, PARAMETRO, DESCRICAO, VALOR)
VALUES ('VANTELO', 'AIHEDITAVEL', 'Solicitação de AIH editável na admissão médica', 'S')
MATCHING (SISTEMA, PARAMETRO);
