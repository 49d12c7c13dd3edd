#pragma once
// The record rules of the professionals registry (MEDICOS and what hangs
// from it): the checks of each field, the name checks, the postal codes of
// the residence and of the company, the save (one unit of work: the
// requesting-professional mirror, the row, the main specialty), the guards
// of a delete and the rules of the specialty list.
#include <QtCore/QString>
#include <QtCore/QVariant>

namespace db {
class DataSet;
class Field;
}

namespace regrasmedicos {

// Hangs the field rules, the save's steps and the delete guards on the
// shared professionals dataset (TDados.Medicos).
void instala(db::DataSet* medicos);

// The name checks run when the user leaves the name (or the short-name or
// title) entry. A lone lower-case letter refuses (db::Abort); the other
// findings only warn. The cleaned name is put back into the row.
void ConfereNome(db::DataSet* medicos);

// Saves the row being written: the requesting-professional mirror, the row
// and, for a professional without specialties, his main specialty, in one
// unit of work committed once.
void Grava(db::DataSet* medicos);

// The postal code of the residence: the local postal-code base, else the
// public service the installation names (instalacao.ini [cep] servico).
void ConfereCEP(db::DataSet* medicos, const QString& cep);

// The rule of DEFPROF1.ESPECIALIDADE for professional `medico`: the
// specialty exists, is active and is not yet his. Returns its name.
QString ConfereEspecialidade(int medico, const QString& codigo);

// A row of MEDICOS that references nothing may go; the message of the first
// table that holds him otherwise (empty when he may be deleted).
QString ImpedeExclusao(const QVariant& medico);

}  // namespace regrasmedicos
