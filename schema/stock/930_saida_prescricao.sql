-- The prescription an issue served (the infection-control notice lists the
-- controlled products issued with it).
ALTER TABLE SAIDA1 ADD PRESCRICAO INTEGER;
