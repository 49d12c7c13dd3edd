-- Attendance sheets written by the installation as templates: they are
-- offered under "&6 - Personalizado" of the attendance's print menu.
INSERT INTO MEMORANDO (INDICE, DESCRICAO, TIPO, TEXTO, ASSINATURA, LAYOUT, OBSPAC) VALUES (1, 'Ficha de Consulta Resumida',
  'Ficha de Atendimento', 'Queixa principal:

História da doença atual:

Exame físico:

Hipótese diagnóstica:

Conduta:', 'S', NULL, NULL);
INSERT INTO MEMORANDO (INDICE, DESCRICAO, TIPO, TEXTO, ASSINATURA, LAYOUT, OBSPAC) VALUES (2, 'Evolução em Paisagem',
  'Ficha Atend Resumo', 'Data/Hora        Evolução                                                        Prescrição

', NULL, 'H', NULL);
