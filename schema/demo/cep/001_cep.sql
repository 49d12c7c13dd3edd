-- A small postal-code base for the demo installation: two states, three
-- towns, a handful of streets.
INSERT INTO LOG_FAIXA_UF (UFE_SG, UFE_NO) VALUES ('MG', 'Minas Gerais');
INSERT INTO LOG_FAIXA_UF (UFE_SG, UFE_NO) VALUES ('SP', 'São Paulo');

INSERT INTO LOG_LOCALIDADE (LOC_NU, UFE_SG, LOC_NO) VALUES (1, 'MG', 'Belo Horizonte');
INSERT INTO LOG_LOCALIDADE (LOC_NU, UFE_SG, LOC_NO) VALUES (2, 'MG', 'Contagem');
INSERT INTO LOG_LOCALIDADE (LOC_NU, UFE_SG, LOC_NO) VALUES (3, 'SP', 'São Paulo');

INSERT INTO CEP (UFE_SG, LOC_NO, BAI_NO, LOG_NO, CEP) VALUES ('MG', 'Belo Horizonte', 'Centro', 'Rua das Acácias', '30110000');
INSERT INTO CEP (UFE_SG, LOC_NO, BAI_NO, LOG_NO, CEP) VALUES ('MG', 'Belo Horizonte', 'Savassi', 'Rua Pernambuco', '30130150');
INSERT INTO CEP (UFE_SG, LOC_NO, BAI_NO, LOG_NO, CEP) VALUES ('MG', 'Belo Horizonte', 'Centro', 'Avenida Afonso Pena', '30130005');
INSERT INTO CEP (UFE_SG, LOC_NO, BAI_NO, LOG_NO, CEP) VALUES ('MG', 'Contagem', 'Centro', 'Rua Pernambuco', '32010000');
INSERT INTO CEP (UFE_SG, LOC_NO, BAI_NO, LOG_NO, CEP) VALUES ('MG', 'Contagem', 'Eldorado', 'Avenida João César de Oliveira', '32310000');
INSERT INTO CEP (UFE_SG, LOC_NO, BAI_NO, LOG_NO, CEP) VALUES ('SP', 'São Paulo', 'Bela Vista', 'Avenida Paulista', '01310100');
