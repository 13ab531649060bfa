/*
 * Puts one Yes/No question and turns the reply into a bool, so a reply other than Yes counts as a
 * refusal.
 */
#include "PagingQuestion.h"

#include "MessageBox.h"

bool ConfirmZonePagingDisabled() {
    return ShowMessageBox("Disabling Zone Paging i.e.Individual Zone, Fixed Zone Group, and "
                          "Logical Zone\nGroup paging, results in system wide All-Call paging "
                          "only. Continue anyway?",
                          BoxIcon::Question, BoxButtons::YesNo) == BoxAnswer::Yes;
}
