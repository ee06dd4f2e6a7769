# ICU, found once for every target that formats with it (the kit's dates): ICU::i18n and ICU::uc.
find_package(ICU REQUIRED COMPONENTS i18n uc)
