#pragma once
// "Ficha de prontuário médico" / "Ficha de atendimento": one gynaecology
// record (REL_MED_GINECOLOGIA) with the patient's and the attendance's
// identification, its four texts and the menstrual, sexual and obstetric
// history (TRelAtendimentoGinecologia).
#include <QtCore/QVariantMap>

namespace report {
struct Document;
}

namespace fichasesp {

// The record of key `indice` joined to its attendance, patient, insurer,
// plan, professional, specialty, registering user and CID (upper-case
// column names; NOME_PACIENTE, NOME_CONVENIO, NOME_MEDICO,
// NOME_ESPECIALIDADE, NOME_USUARIO, CID as code " - " description, IDADE in
// whole years to today); empty when there is no such record.
QVariantMap LeAtendimentoGinecologia(int indice);
report::Document RelAtendimentoGinecologia(int indice);

}  // namespace fichasesp
