-- Prescription models: whether the model is an intercurrence, and the days of
-- its creation and last change as the authorship box shows them.
ALTER TABLE PRESCRICAOMODELO ADD INTERCORRENCIA CHAR(1);
ALTER TABLE PRESCRICAOMODELO ADD DATAUSER1 TIMESTAMP;
ALTER TABLE PRESCRICAOMODELO ADD DATAUSER2 TIMESTAMP;
