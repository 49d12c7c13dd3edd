-- The ward's receipt of an issue: the stock application writes the kind of
-- issue; the receiving ward signs it here (who, and when). The receipt list
-- reads a period newest first.
ALTER TABLE SAIDA1 ADD TIPOSAIDA CHAR(1);
ALTER TABLE SAIDA1 ADD ASSINATURA1 INTEGER;
ALTER TABLE SAIDA1 ADD DATA3 TIMESTAMP;
CREATE DESCENDING INDEX SAIDA1_CODSAIDA_DESC ON SAIDA1 (CODSAIDA);
