-- Reasons for closing an attendance (TISS exit reasons) offered under "Motivo
-- TISS" for insurers without a TISS version of their own; the demo insurer
-- with a version has its own (atendimentos/025_motivos_alta_tiss4.sql).
INSERT INTO TISS114 (CODIGO, DESCRICAO, VERSAO) VALUES ('11', 'Alta Curado', NULL);
INSERT INTO TISS114 (CODIGO, DESCRICAO, VERSAO) VALUES ('12', 'Alta Melhorado', NULL);
INSERT INTO TISS114 (CODIGO, DESCRICAO, VERSAO) VALUES ('14', 'Alta a pedido', NULL);
INSERT INTO TISS114 (CODIGO, DESCRICAO, VERSAO) VALUES ('15', 'Alta com previsão de retorno para acompanhamento do paciente', NULL);
INSERT INTO TISS114 (CODIGO, DESCRICAO, VERSAO) VALUES ('16', 'Alta por Evasão', NULL);
INSERT INTO TISS114 (CODIGO, DESCRICAO, VERSAO) VALUES ('18', 'Alta por outros motivos', NULL);
INSERT INTO TISS114 (CODIGO, DESCRICAO, VERSAO) VALUES ('31', 'Transferido para outro estabelecimento', NULL);
