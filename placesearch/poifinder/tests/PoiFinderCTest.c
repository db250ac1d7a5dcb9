int PoiFinderCTest(void); int PoiFinderCTest(void){return 0;}
